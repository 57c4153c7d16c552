#pragma once
// A generated file of many rows whose texts from outside are hostile: task
// names and event texts with escape sequences, tabs, DEL, quotes, commas
// and letters of the code page, odd entries with control bytes and C1
// letters in their information.
#include <gtest/gtest.h>

#include "event_generator.h"
#include "history_fixture.h"

class CHostileTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(fixture.dir.File("ClassId.ini"),
                   "[TaskId]\r\ntask0=Sup\x1b[31mervisor\r\ntask1=Ger\xe4t \xb5s\r\n"
                   "task2=\"Eth\x7f\r\n");
        WriteBytes(fixture.dir.File("Class0.ini"),
                   "[EventClass0]\r\nmsg1=Cpu\tstarted \x80 ;\r\nmsg2=\x9b"
                   "2J, ok\r\nmsg3=-1 \\ 2\r\n");
        fixture.catalog.LoadTaskList();
        CGeneratorOptions options;
        options.slots = 3000;
        options.infoEvery = 2;
        options.oddEvery = 3;
        ASSERT_TRUE(fixture.Open(GenerateEventFile(options)).IsOk());
    }

    CHistoryFixture fixture;
};
