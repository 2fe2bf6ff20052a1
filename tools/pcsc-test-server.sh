#!/usr/bin/env bash
# Starts a private PC/SC daemon for the card-reader tests with the virtual reader ("Virtual PCD")
# and our virtual card (tools/virtual-card.py) in it, and prints the variables that point the
# tests and the PC/SC library at them.
# Usage: eval "$(tools/pcsc-test-server.sh start DIR [PORT])"; tools/pcsc-test-server.sh stop DIR
#
# The daemon's socket is DIR/pcscd.comm, not the system's /run/pcscd/pcscd.comm: the daemon takes
# a socket handed to it at start (as a service manager hands one over), and the library finds it
# through PCSCLITE_CSOCK_NAME. Run as root the daemon still writes its pid file in /run/pcscd.
# The virtual reader waits for the card on PORT (default 35963) and PORT+1 (its second slot) of
# every address, so the daemon and the card run in a network namespace of their own that has only
# a loopback device: the ports are out of reach from anywhere else. Where no namespace can be made
# (a user without user namespaces) they run in the machine's own and the ports are open.
set -euo pipefail
action=${1:?start or stop}
dir=${2:-/tmp/qarvo-pcsc}
port=${3:-35963}
tools=$(cd "$(dirname "$0")" && pwd)

wait_for() {
  for _ in $(seq 1 100); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  echo "pcsc-test-server: $2 did not start (see $dir)" >&2
  return 1
}

# Runs the card in the background, then becomes pcscd with its listening socket as file 3 and
# LISTEN_FDS/LISTEN_PID set (exec keeps the process number).
start_both() {
  python3 "$1/virtual-card.py" "$3" "$2/card.sock" $4 >"$2/card.log" 2>&1 </dev/null &
  exec perl -e '
    use strict; use Socket; use Fcntl; use POSIX ();
    my ($path, @command) = @ARGV;
    unlink $path;
    socket(my $listener, PF_UNIX, SOCK_STREAM, 0) or die "socket: $!";
    bind($listener, pack_sockaddr_un($path)) or die "bind $path: $!";
    listen($listener, SOMAXCONN) or die "listen: $!";
    POSIX::dup2(fileno($listener), 3) or die "dup2: $!" if fileno($listener) != 3;
    open(my $three, "+<&=", 3) or die "fd 3: $!";
    fcntl($three, F_SETFD, 0) or die "fcntl: $!";
    @ENV{qw(LISTEN_FDS LISTEN_PID)} = (1, $$);
    exec { $command[0] } @command or die "exec: $!";
  ' "$2/pcscd.comm" pcscd --foreground --config "$2/readers"
}

case "$action" in
start)
  mkdir -p "$dir/readers"
  chmod 700 "$dir"
  rm -f "$dir/pcscd.comm" "$dir/card.sock"
  driver=$(ls /usr/lib/pcsc/drivers/serial/libifdvpcd.so* | head -n 1)
  cat >"$dir/readers/vpcd" <<EOF
FRIENDLYNAME "Virtual PCD"
DEVICENAME   /dev/null:$port
LIBPATH      $driver
CHANNELID    $port
EOF
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    namespace=(unshare -n) loopback=--loopback
  elif unshare -rn true 2>/dev/null; then
    namespace=(unshare -rn) loopback=--loopback
  else
    namespace=() loopback=
  fi
  export -f start_both
  setsid "${namespace[@]}" bash -c 'start_both "$@"' start_both "$tools" "$dir" "$port" "$loopback" \
    >"$dir/pcscd.log" 2>&1 </dev/null &
  echo $! >"$dir/pcscd.pid"
  wait_for "$dir/card.sock" "the virtual card"
  wait_for "$dir/pcscd.comm" "pcscd"
  echo "export PCSCLITE_CSOCK_NAME='$dir/pcscd.comm'"
  echo "export QARVO_TEST_PCSC='$dir'"
  ;;
stop)
  # The daemon first: its reader would see the card's connection go.
  for pidfile in "$dir/pcscd.pid" "$dir/card.sock.pid"; do
    if [ -f "$pidfile" ]; then
      pid=$(cat "$pidfile")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      rm -f "$pidfile"
    fi
  done
  ;;
esac
