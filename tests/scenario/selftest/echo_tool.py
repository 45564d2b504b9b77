#!/usr/bin/env python3
"""A stand-in for a replay tool: prints its arguments, then each script line it reads.

A line `exit N` ends it with status N."""
import sys

if len(sys.argv) > 1:
    print("args " + " ".join(sys.argv[1:]))
for line in sys.stdin:
    line = line.rstrip("\n")
    if line.startswith("exit "):
        sys.exit(int(line[5:]))
    if line.strip():
        print(line)
print("end")
