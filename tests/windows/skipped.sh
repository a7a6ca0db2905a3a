#!/bin/sh
# Stands in for the Windows tests where their tools are missing.
echo "skipped: $*"
exit 77
