# shellcheck shell=bash
# Sourced (bash): changes to the system's packages, as root or through sudo.

# as_root COMMAND...: runs COMMAND as root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# apt_get ARGS...: apt-get, non-interactive; waits for another apt-get on the machine
# instead of failing at once.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}
