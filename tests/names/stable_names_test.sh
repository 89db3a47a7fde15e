#!/bin/sh
# No test's name shows the bytes of its table case, which hold addresses and
# change at every build: gtest names a case by its printer, the PrintTo that
# stands beside the case's struct and prints its name.
#
#   stable_names_test.sh CTEST BUILD_FOLDER
set -eu
unstable=$("$1" --test-dir "$2" -N | grep -e '-byte object <' || true)
if [ -n "$unstable" ]; then
  echo "stable_names_test.sh: the cases of these tests have no printer:"
  echo "$unstable"
  exit 1
fi
