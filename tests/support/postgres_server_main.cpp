// The tests' own PostgreSQL server (postgres_server.h) for a test written in
// another language (the service report's archive test in Python): started
// as the C++ tests start theirs, its password on the first line of standard
// output ("PGPASSWORD=..."), then for each line read from standard input the
// address of a new, empty database on a line of its own. When standard
// input ends (the test is done, or died), the server is stopped and its
// folder removed.
#include <exception>
#include <iostream>
#include <string>

#include "postgres_server.h"

int main() {
    try {
        CPostgresServer& server = CPostgresServer::Shared();
        std::cout << "PGPASSWORD=" << CPostgresServer::kPassword << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            std::cout << server.NewDatabase() << std::endl;
        }
    } catch (const std::exception& failure) {
        std::cerr << "quellon-test-postgres: " << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
