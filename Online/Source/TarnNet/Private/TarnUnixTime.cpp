#include "TarnUnixTime.h"

int64 TarnToUnixSeconds(const FDateTime& UtcDateTime)
{
	constexpr int64 UnixEpochTicks = 621355968000000000LL;
	return (UtcDateTime.GetTicks() - UnixEpochTicks) / 10000000LL;
}

int64 TarnNowUnixSeconds() { return TarnToUnixSeconds(FDateTime::UtcNow()); }
