// Dates and times as texts, and the German weekday name.
#pragma once

#include <cstdint>

#include "toolkit/host/dos_dir.h"
#include "toolkit/host/pstring.h"

// DD.MM.YYYY (two-digit day and month, the year as given).
PString DateString(std::uint16_t day, std::uint16_t month, std::uint16_t year);
// HH:MM:SS.
PString TimeString(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);
// The entry's packed DOS date and time as texts.
PString FileDateString(const SearchRec& entry);
PString FileTimeString(const SearchRec& entry);

// German name of the weekday of a date from 1980 to 2099 (a year below 100
// counts as 1900 + year); today's for any 0 or a date out of range.
PString WeekdayName(std::uint16_t day, std::uint16_t month, std::uint16_t year);
