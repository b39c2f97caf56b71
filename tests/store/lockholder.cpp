// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper program: holds a database file open as the program does.

// fjk_lockholder <database file> <password>
// Opens the file as the program does, prints "open" (or the error number),
// and keeps it open until its standard input closes.
#include "database.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    fjk::Database db;
    try {
        db.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const fjk::DbError &e) {
        std::printf("error %d\n", e.number());
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
