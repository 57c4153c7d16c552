#pragma once
// A plant for the overview's tests and benchmarks: event files of stations
// whose events have the priorities and times a test names, and the time key
// of a station time to end the overview's day at.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CTestPlantEvent {
    int hour = 0;
    int minute = 0;
    int priority = 5;  // bits 15 to 12 of the event word: 14 Fatal, 11 Error, 8 Warn, 5 Info
    int second = 0;
    int day = 17;  // of September 2013
    int code = 0;  // the event code; 0: the event's number in its file
};

// The station's file (its header names the address ip) holding the events
// one after another, and one empty slot behind them.
std::string PlantStationFile(std::array<uint8_t, 4> ip, const std::vector<CTestPlantEvent>& events,
                             uint8_t fileCode = 0x10);

// The time key of 2013-09-<day> hour:minute in the stations' clock.
int64_t PlantTimeKey(int day, int hour, int minute = 0);
