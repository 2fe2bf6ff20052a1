#!/usr/bin/env bash
# Starts a private CUPS daemon for the printing tests, listening on a Unix socket in DIR only
# (no TCP port), with three queues: "qarvo-pdf" (the PDF printer, output in DIR/pdf),
# "qarvo-drawer" (raw jobs written to DIR/drawer.bin, each job replacing the last) and
# "qarvo-stopped" (a stopped queue). Prints the variables that point the tests and the print
# tools at it.
# Usage: eval "$(tools/cups-test-server.sh start DIR)"; tools/cups-test-server.sh stop DIR
#
# The PDF printer's backend reads its settings from a fixed path, /etc/cups/cups-pdf.conf, and
# runs only as root. As root the daemon therefore runs in a mount namespace of its own in which
# /etc/cups is DIR/etc: the backend reads our settings there and the system's files stay as they
# are. Without root (or without namespaces) the daemon runs as the user and only the raw queues
# are made; the PDF tests then skip.
set -euo pipefail
action=${1:?start or stop}
dir=${2:-/tmp/qarvo-cups}
socket="$dir/cups.sock"
as_root() { [ "$(id -u)" -eq 0 ]; }

write_config() {
  local user group
  if as_root; then user=lp group=lp; else user=$(id -un) group=$(id -gn); fi
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
FileDevice Yes
User $user
Group $group
SystemGroup $(id -gn)
EOF
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobFiles No
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # The PDF backend: every job into DIR/pdf, its name ending in its job number.
  cat >"$dir/etc/cups-pdf.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
Grp root
Label 1
EOF
  # A queue of raw jobs writing to a file needs one filter to carry the bytes there (without a
  # description it runs none and the file stays empty): this one passes raw jobs through as they are.
  cat >"$dir/passthrough.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RAWFILE.PPD"
*Manufacturer: "Test"
*Product: "(Raw file)"
*ModelName: "Raw file"
*ShortNickName: "Raw file"
*NickName: "Raw file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Roll80
*PageSize Roll80: ""
*CloseUI: *PageSize
*DefaultImageableArea: Roll80
*ImageableArea Roll80: "0 0 227 800"
*DefaultPaperDimension: Roll80
*PaperDimension Roll80: "227 800"
EOF
}

wait_for_scheduler() {
  for _ in $(seq 1 100); do
    LC_ALL=C CUPS_SERVER=$socket lpstat -r 2>/dev/null | grep -q "is running" && return 0
    sleep 0.1
  done
  echo "cups-test-server: the scheduler did not start (see $dir/log/error_log)" >&2
  return 1
}

case "$action" in
start)
  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,pdf,cups-pdf-spool}
  if as_root; then
    # The filters run as lp and must reach the spool and the queues' descriptions; nobody else.
    chgrp lp "$dir" "$dir/etc" "$dir/etc/ppd" "$dir/spool" "$dir/spool/tmp"
    chmod 750 "$dir" "$dir/etc" "$dir/etc/ppd"
    chmod 710 "$dir/spool"
    chmod 1770 "$dir/spool/tmp"
  else
    chmod 700 "$dir"
  fi
  write_config
  pdf=no
  if as_root && [ -x /usr/lib/cups/backend/cups-pdf ] && unshare -m true 2>/dev/null; then
    pdf=yes
    # Each step execs the next, so the background job's number is the daemon's.
    setsid unshare -m sh -c 'mount --bind "$1/etc" /etc/cups && exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' \
      sh "$dir" >"$dir/log/cupsd.out" 2>&1 </dev/null &
  else
    setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 </dev/null &
  fi
  echo $! >"$dir/cupsd.pid"
  wait_for_scheduler
  export CUPS_SERVER=$socket
  # lpadmin warns that printer descriptions are deprecated; the queues work all the same.
  if [ "$pdf" = yes ]; then
    # The backend takes PostScript, so CUPS converts each PDF job first. Its default converter
    # turns the embedded Chinese fonts into glyph drawings without their characters; through
    # cairo the Chinese text stays readable (digits and Latin letters still mostly do not).
    lpadmin -p qarvo-pdf -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo 2>/dev/null
  fi
  lpadmin -p qarvo-drawer -E -v "file:$dir/drawer.bin" -P "$dir/passthrough.ppd" 2>/dev/null
  lpadmin -p qarvo-stopped -E -v file:/dev/null -P "$dir/passthrough.ppd" 2>/dev/null
  cupsdisable qarvo-stopped
  echo "export CUPS_SERVER='$socket'"
  echo "export QARVO_TEST_CUPS='$dir'"
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do
      [ -S "$socket" ] || break
      sleep 0.1
    done
    rm -f "$dir/cupsd.pid"
  fi
  ;;
esac
