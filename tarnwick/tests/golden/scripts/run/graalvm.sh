set -ex

cd /output
./project_name-native-with-dependencies "$@"