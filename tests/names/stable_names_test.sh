#!/bin/sh
# No test's name shows the bytes of its table case, which hold addresses and
# change at every build: gtest names a case by its printer, the PrintTo that
# stands beside the case's struct and prints its name. The names are read
# where CTest finds them, the lists that each test program gave when built.
#
#   stable_names_test.sh TESTS_BUILD_FOLDER
set -eu
unstable=$(grep -rhoa --include='*.cmake' -e 'add_test(\[=\[[^]]*-byte object <' "$1" || true)
if [ -n "$unstable" ]; then
  echo "stable_names_test.sh: the cases of these tests have no printer:"
  echo "$unstable" | sed 's/^add_test(\[=\[/  /'
  exit 1
fi
