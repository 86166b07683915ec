#pragma once
// One mode configuration for matchmaking tests: a name, players per team and teams.
#include "TarnRecords.h"

inline FTarnModeConfig TarnTestMode(const TCHAR* Name, int32 TeamSize, int32 TeamCount = 2)
{
	FTarnModeConfig Config;
	Config.Mode = Name;
	Config.TeamSize = TeamSize;
	Config.TeamCount = TeamCount;
	return Config;
}
