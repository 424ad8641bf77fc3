#pragma once
// Line B's table of value kinds (its dB texts and off codes, kind 5 up to
// 106 ms, its integer, frequency, time, temperature and balance kinds; no
// kinds 6, 32 or 40): the fields of kNumTableLineB read it.

namespace lineb {

// Puts the table in force (once; later calls do nothing).
void InstallLineBNumKindTable();

}  // namespace lineb
