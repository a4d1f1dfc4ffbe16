# Checks of registry entries under Wine with `wine reg query`, sourced by the Wine
# scripts. Each failed check prints one line and counts in $failures.
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# value KEY NAME EXPECTED: the REG_SZ value NAME ("" for the default) of KEY reads EXPECTED,
# compared without case as Windows compares paths.
value() {
  local key=$1 name=$2 expected=$3 out
  if [ -z "$name" ]; then out=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r'); else
    out=$(wine reg query "$key" /v "$name" 2>/dev/null | tr -d '\r'); fi
  local got
  got=$(printf '%s\n' "$out" | sed -n 's/^ *[^ ].*  *REG_SZ  *//p' | head -n 1)
  [ "${got,,}" = "${expected,,}" ] || fail "$key [${name:-(default)}] = '$got', expected '$expected'"
}

# present KEY / absent KEY
present() { wine reg query "$1" >/dev/null 2>&1 || fail "$1 is missing"; }
absent() { ! wine reg query "$1" >/dev/null 2>&1 || fail "$1 is still there"; }

# client EXPECTED SCRIPT: cscript runs SCRIPT (JScript or VBScript by its ending) and
# ends with exit code EXPECTED; a pass (0) also prints "N steps passed", since a script
# that an uncaught error stopped ends with 0 too.
client() {
  local expected=$1 script=$2 rc out
  out=$(wine cscript //nologo "$(winepath -w "$script")")
  rc=$?
  out=${out//$'\r'/}
  printf '%s\n' "$out"
  [ "$rc" -eq "$expected" ] || fail "$(basename "$script") ended with $rc, expected $expected"
  if [ "$expected" -eq 0 ] && ! printf '%s\n' "$out" | grep -qE '^[0-9]+ steps passed$'; then
    fail "$(basename "$script") stopped before its last step"
  fi
}
