#!/usr/bin/python3
"""Reads a memo of the running window through at-spi, as a screen reader does.

Usage: read_memo.py APP-NAME MEMO-NAME EXPECTED-FIRST-LINE [TIMEOUT-SECONDS]

Waits until the application shows an object of that accessible name with a text interface, reads
the text of its first line (the line at offset 0) and compares it with the expected line. Exits 0
when they agree, 1 when they differ, 2 when the memo does not appear in time.
"""
import sys
import time

import pyatspi


def find_memo(app_name, memo_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != app_name:
            continue
        memo = pyatspi.findDescendant(app, lambda node: node is not None and node.name == memo_name)
        if memo is not None:
            return memo
    return None


def main():
    app_name, memo_name, expected = sys.argv[1], sys.argv[2], sys.argv[3]
    timeout = float(sys.argv[4]) if len(sys.argv) > 4 else 30.0
    deadline = time.monotonic() + timeout
    memo = None
    first_line = None
    while time.monotonic() < deadline:
        try:
            memo = find_memo(app_name, memo_name)
            if memo is not None:
                text = memo.queryText()
                if text.characterCount > 0:
                    first_line = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
                    break
        except Exception as error:  # the application may still be starting: ask again
            print(f"waiting: {error}", file=sys.stderr)
        time.sleep(0.5)
    if first_line is None:
        print(f"no {memo_name!r} with text in {app_name!r} after {timeout:.0f} s", file=sys.stderr)
        return 2
    first_line = first_line.rstrip("\r\n")
    role = memo.getRoleName()
    print(f"{memo_name} ({role}), {text.characterCount} characters, caret at {text.caretOffset}")
    print(f"first line: {first_line}")
    if first_line != expected:
        print(f"expected:   {expected}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
