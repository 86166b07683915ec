/*
 * Limits how often a keyed call may run, and maps the lobby's party refusal texts to error codes.
 */
#include "TarnRpcThrottle.h"

#include "HAL/PlatformTime.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"

bool FTarnRpcThrottle::Check(const FString& Key, float MinIntervalSeconds)
{
	const double Now = FPlatformTime::Seconds();
	if (double* Last = RpcLastCallTimes.Find(Key))
	{
		if (Now - *Last < MinIntervalSeconds)
		{
			TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s key=%s min=%.1fs"), TEXT("Client"), TEXT("RpcThrottled"), *Key,
				static_cast<double>(MinIntervalSeconds)));
			// A refused call leaves the stored time alone, so retrying does not lengthen the wait:
			// with a minimum of 1 s, accepted at 10.0, refused at 10.6, accepted at 11.0.
			return false;
		}
		*Last = Now;
		return true;
	}
	RpcLastCallTimes.Add(Key, Now);
	return true;
}

int32 TarnPartyReasonToErrorCode(const FString& Reason)
{
	// Matches by substring, so the first hit wins when a reason holds several.
	if (Reason.Contains(TEXT("full"))) return static_cast<int32>(ETarnErrorCode::PartyFull);
	if (Reason.Contains(TEXT("not_leader"))) return static_cast<int32>(ETarnErrorCode::NotPartyLeader);
	if (Reason.Contains(TEXT("already_in_party"))) return static_cast<int32>(ETarnErrorCode::PartyPlayerBusy);
	if (Reason.Contains(TEXT("party_not_found")) || Reason.Contains(TEXT("not_in_party"))) return static_cast<int32>(ETarnErrorCode::PartyNotFound);
	return static_cast<int32>(ETarnErrorCode::Unknown);
}
