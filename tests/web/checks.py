"""The web tests' tally: each check printed as it is made, the failures counted."""
import sys

counts = {"passed": 0, "failed": 0}


def check(what, passed, detail=""):
    if passed:
        counts["passed"] += 1
        print(f"ok: {what}")
    else:
        counts["failed"] += 1
        print(f"FAIL: {what}{': ' + detail if detail else ''}", file=sys.stderr)
    return passed


def summary():
    return f"{counts['passed']} passed, {counts['failed']} failed"
