#include "TarnTestListener.h"

#include "TarnEventLog.h"

namespace
{
const TCHAR* const SelfTestCategoryTestListener = TEXT("SelfTest");
}

void UTarnTestListener::HandleGameStart(FGuid MatchId, int32 PlayerCount)
{
	TarnLogEvent(SelfTestCategoryTestListener, FString::Printf(TEXT("[%s] event=%s match=%s players=%d"), SelfTestCategoryTestListener, TEXT("EventGameStart"),
		*MatchId.ToString(EGuidFormats::Digits), PlayerCount));
}

void UTarnTestListener::HandleInstanceState(FGuid InstanceId, ETarnInstanceState NewState, ETarnCloseReason Reason)
{
	TarnLogEvent(SelfTestCategoryTestListener, FString::Printf(TEXT("[%s] event=%s instance=%s state=%s reason=%s"), SelfTestCategoryTestListener, TEXT("EventState"),
		*InstanceId.ToString(EGuidFormats::Digits), LexToString(NewState), LexToString(Reason)));
}

void UTarnTestListener::HandleMatchFound(FGuid MatchId, const FString& Mode)
{
	TarnLogEvent(SelfTestCategoryTestListener, FString::Printf(TEXT("[%s] event=%s match=%s mode=%s"), SelfTestCategoryTestListener, TEXT("EventMatchFound"),
		*MatchId.ToString(EGuidFormats::Digits), *Mode));
}
