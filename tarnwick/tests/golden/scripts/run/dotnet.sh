set -ex

cd /output
dotnet ./project_name.dll "$@"