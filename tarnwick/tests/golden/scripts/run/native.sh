set -ex

cd /output
./project_name "$@"