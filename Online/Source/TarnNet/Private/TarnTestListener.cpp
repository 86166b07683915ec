#include "TarnTestListener.h"

#include "TarnEventLog.h"

namespace
{
const TCHAR* const SelfTestCategory = TEXT("SelfTest");
}

void UTarnTestListener::HandleGameStart(FGuid MatchId, int32 PlayerCount)
{
	TarnLogEvent(SelfTestCategory, FString::Printf(TEXT("[%s] event=%s match=%s players=%d"), SelfTestCategory, TEXT("EventGameStart"),
		*MatchId.ToString(EGuidFormats::Digits), PlayerCount));
}

void UTarnTestListener::HandleInstanceState(FGuid InstanceId, ETarnInstanceState NewState, ETarnCloseReason Reason)
{
	TarnLogEvent(SelfTestCategory, FString::Printf(TEXT("[%s] event=%s instance=%s state=%s reason=%s"), SelfTestCategory, TEXT("EventState"),
		*InstanceId.ToString(EGuidFormats::Digits), LexToString(NewState), LexToString(Reason)));
}

void UTarnTestListener::HandleMatchFound(FGuid MatchId, const FString& Mode)
{
	TarnLogEvent(SelfTestCategory, FString::Printf(TEXT("[%s] event=%s match=%s mode=%s"), SelfTestCategory, TEXT("EventMatchFound"),
		*MatchId.ToString(EGuidFormats::Digits), *Mode));
}
