// Prints this machine's guest player id as a client process sees it, then exits.
//   TarnIdentityTestChild -ProjectDir=<dir> [-TarnNetGuestSlot=N] [-TarnNetTestGuestId=<id>] [-Local]
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnIdentitySubsystem.h"

#include <cstdio>

int main(int ArgC, char** ArgV)
{
	FCommandLine::Set(*FCommandLine::BuildFromArgV(nullptr, ArgC, ArgV, nullptr));
	FApp::SetProjectName(TEXT("Marrowvale"));
	const FGuid Id = FParse::Param(FCommandLine::Get(), TEXT("Local")) ? TarnGetOrCreateLocalPlayerId() : TarnGetOrCreateGuestPlayerId();
	std::printf("%s\n", TCHAR_TO_UTF8(*Id.ToString(EGuidFormats::Digits)));
	return 0;
}
