#include "TarnPlayerController.h"

#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnPlayerState.h"
#include "Templates/Casts.h"

ATarnPlayerState* ATarnPlayerController::GetTarnPlayerState() const { return Cast<ATarnPlayerState>(PlayerState); }

bool ATarnPlayerController::CheckRpcThrottle(const FString& Key, float MinIntervalSeconds) { return RpcThrottle.Check(Key, MinIntervalSeconds); }

void ATarnPlayerController::ClientReceiveError(int32 Code, const FString& Message)
{
	TarnLogEvent(TEXT("Assign"), FString::Printf(TEXT("[%s] event=%s code=%s message=%s"), TEXT("Assign"), TEXT("Failed"), *TarnErrorCodeName(Code), *Message));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnError.Broadcast(Code, Message);
}
