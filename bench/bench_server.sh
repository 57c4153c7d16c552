# The PostgreSQL server of a measuring script, sourced by it: a cluster in
# the script's work folder ($work, made by the script), on a unix socket
# there, as nobody when run as root (Debian's postgresql 15; fsync as it
# comes). start_server starts it and has it stopped and the work folder
# removed on exit; new_database NAME makes a database of its own and puts
# its address in $archive; pg runs psql against the server.
pgbin=/usr/lib/postgresql/15/bin

as_server() {
    if [[ $(id -u) -eq 0 ]]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}
stop_server() {
    if [[ -f $work/pg/data/postmaster.pid ]]; then
        as_server "$pgbin/pg_ctl" -D "$work/pg/data" -m fast -w stop > /dev/null || true
    fi
    rm -rf "$work"
}
start_server() {
    trap stop_server EXIT
    chmod 755 "$work"
    mkdir "$work/pg"
    if [[ $(id -u) -eq 0 ]]; then chown nobody "$work/pg"; fi
    as_server "$pgbin/initdb" -D "$work/pg/data" -A trust -U quellon --no-sync > /dev/null
    as_server "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
        -o "-c listen_addresses= -c unix_socket_directories=$work/pg" start > /dev/null
}
pg() { psql -X -q -v ON_ERROR_STOP=1 -h "$work/pg" -U quellon "$@"; }
database=0
new_database() {
    database=$((database + 1))
    pg -d postgres -c "CREATE DATABASE ${1}_$database" > /dev/null
    archive="postgresql:///${1}_$database?host=$work/pg&user=quellon"
}
