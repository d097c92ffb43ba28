# Sourced by the service's install and package checks: starts an installed morvane-results on a
# free loopback port over a scratch SQLite file, asks for the games page in German and in a
# language it lacks, and stops it by its process id. The program must find its catalogues where it
# was installed. Usage: service_speaks_german PROGRAM SCRATCH; prints what is wrong and fails.
service_speaks_german() {
  local program="$1" folder="$2" pid port="" answer status=0
  local user=()
  [ "$(id -u)" -eq 0 ] && user=(--user root)
  "$program" "${user[@]}" --listen 127.0.0.1:0 --db "sqlite:$folder/language.db" --quiet \
    >"$folder/language.out" 2>"$folder/language.log" &
  pid=$!
  for _ in $(seq 1 100); do
    port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$folder/language.out")"
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "the installed service did not start: $(cat "$folder/language.log")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
  fi
  ask() {
    exec 5<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept-Language: %s\r\n\r\n' "$1" >&5
    timeout 10 cat <&5
    exec 5<&-
  }
  answer="$(ask "de-DE,de;q=0.9")"
  if ! grep -q $'^Content-Language: de\r$' <<<"$answer" ||
    ! grep -q '<h2>Spielfeld des Tages</h2>' <<<"$answer"; then
    echo "a German reader got no German page: $(head -c 600 <<<"$answer")"
    status=1
  fi
  answer="$(ask "sv")"
  grep -q '<h2>Board of the day</h2>' <<<"$answer" || {
    echo "a Swedish reader got no English page: $(head -c 600 <<<"$answer")"
    status=1
  }
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  return $status
}
