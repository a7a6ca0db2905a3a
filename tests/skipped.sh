#!/bin/sh
# Stands in for a test where its tools are missing.
echo "skipped: $*"
exit 77
