#pragma once
// The shared engine of a plant: an archive in a PostgreSQL database, named
// by a postgresql:// or postgres:// address (libpq's own form). The password
// comes from PGPASSWORD or the user's password file (~/.pgpass), never from
// the address: an address with one is refused, since it would show in the
// list of processes. Each add holds its station's row for the length of its
// transaction, so two writers of one station take turns and writers of
// different stations never wait for each other.
#include <chrono>
#include <memory>
#include <string>

#include "core/archive/archive_store.h"
#include "core/text/status.h"

// How long an add waits for another writer of the same station, and how
// long a connection may take to come about.
inline constexpr int kPostgresLockSeconds = 60;
inline constexpr int kPostgresConnectSeconds = 10;
// How long a reader waits for the server to say anything more before it
// gives up on it: longer than any wait the server bounds itself (its locks).
inline constexpr int kPostgresAnswerSeconds = 90;

// password: the one the user gave for this session where PGPASSWORD and the
// password file have none; empty: libpq's own. A server that asks for one
// nothing gave, or refuses the one given, fails with kLogonRefused.
CResult<std::unique_ptr<IArchiveStore>> OpenPostgresArchive(const std::string& address, bool create,
                                                            const std::string& password = {});

// The answer's time instead of kPostgresAnswerSeconds (tests of a server
// that stops answering).
void SetPostgresAnswerWait(std::chrono::milliseconds wait);

// Whether the address can be used as it is, without connecting: libpq reads
// it, and it holds no password.
CStatus CheckPostgresAddress(const std::string& address);
