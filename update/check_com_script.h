#pragma once
// The communication check's script, "check_com.sh": a file of the installation
// that lies in the data folder. The program starts it detached as
// "/bin/sh <data folder>check_com.sh" in the data folder; it writes what it finds
// on the way to the program's two servers (the date, the host names as they
// resolve, and an HTTP probe of each) to "tracert.log" beside itself, replaced
// whole when it is done, for the user to load and send to the maker's support.
// The servers are those of "Server.ini" and "Server2020.ini", as the program
// reads them, else the built-in address.
#include <string>

#include "database/globals.h"

namespace kvt {

inline constexpr const char* kCheckComScriptFile = "check_com.sh";
inline constexpr const char* kCheckComLogFile = "tracert.log";

inline std::string CheckComScript() {
    return std::string(R"SH(#!/bin/sh
# Velcarta communication check: writes what this computer finds on the way to
# the program's servers to tracert.log in this folder, for the support team.
cd "$(dirname "$0")" || exit 1
out=tracert.log.tmp
default_server=')SH") +
           kDefaultServerBaseUrl + R"SH('

# The first line of a server file when it is a web address, else the default.
server_of() {
  line=
  if [ -f "$1" ]; then
    line=$(head -n 1 "$1" | tr -d '\r' | sed 's/^[[:space:]]*//;s/[[:space:]]*$//')
  fi
  case $line in
    http://*|https://*) printf '%s\n' "$line" ;;
    *) printf '%s\n' "$default_server" ;;
  esac
}

probe() {
  url=${1%/}
  host=${url#*://}
  host=${host%%/*}
  name=${host%:*}
  echo "== $url"
  echo "Host: $name"
  if command -v getent >/dev/null 2>&1; then
    getent hosts "$name" || echo "The host name does not resolve."
  fi
  page="$url/user/ver4kvt/test.htm"
  if command -v curl >/dev/null 2>&1; then
    curl -sS -o /dev/null --max-time 30 \
      -w 'HTTP %{http_code}, connected in %{time_connect} s, answered in %{time_total} s\n' "$page" ||
      echo "No answer from the server."
  elif command -v wget >/dev/null 2>&1; then
    wget -q -O /dev/null -T 30 "$page" && echo "HTTP 200" || echo "No answer from the server."
  else
    echo "Neither curl nor wget is installed: no HTTP probe."
  fi
  echo
}

{
  echo "Velcarta communication check"
  date
  echo
  site=$(server_of Server.ini)
  data=$(server_of Server2020.ini)
  probe "$site"
  if [ "$data" != "$site" ]; then
    probe "$data"
  fi
} >"$out" 2>&1
mv -f "$out" tracert.log
)SH";
}

}  // namespace kvt
