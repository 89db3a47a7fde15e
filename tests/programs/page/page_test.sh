#!/bin/sh
# A test of the web page in Chromium (page_test.mjs, any_hands_test.mjs,
# layout_test.mjs, finished_page_test.mjs, delivery_test.mjs, web_sh_test.mjs),
# given its own arguments.
#
#   page_test.sh TEST ARGUMENTS...
#
# Exits 77 (skipped) when Chromium, node or python3 is missing, or before
# `npm ci` in this folder has installed puppeteer-core.
set -eu
here=$(dirname "$0")
for tool in node python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "page_test.sh: $tool is missing: skipped"
    exit 77
  fi
done
if [ -z "${KESTOVAN_CHROMIUM:-}" ] && ! command -v chromium > /dev/null && ! command -v chromium-browser > /dev/null; then
  echo "page_test.sh: chromium is missing (KESTOVAN_CHROMIUM names another): skipped"
  exit 77
fi
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "page_test.sh: puppeteer-core is not installed (npm ci in $here): skipped"
  exit 77
fi
test=$1
shift
exec node "$here/$test" "$@"
