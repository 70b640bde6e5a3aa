#!/bin/sh
# Runs a program and writes its exit status to a file, so a test can read the status of a
# program that WebKitWebDriver starts, and the program's process id beside it (STATUS_FILE.pid).
# Usage: record-exit.sh STATUS_FILE PROGRAM [ARGS...]
status_file=$1
shift
"$@" &
child=$!
echo "$child" > "$status_file.pid.tmp" && mv "$status_file.pid.tmp" "$status_file.pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$status" > "$status_file.tmp" && mv "$status_file.tmp" "$status_file"
