// Appends numbered event lines to one category, as a room process shares the lobby's files.
// The game module is linked in, so the files carry the project's name as the program's do.
//   TarnEventLogTestChild <project dir> <writer name> <lines>
#include "Misc/CommandLine.h"
#include "TarnEventLog.h"

#include <cstdlib>
#include <string>

int main(int ArgC, char** ArgV)
{
	if (ArgC < 4) return 2;
	FCommandLine::Set(*(FString(TEXT("-ProjectDir=\"")) + FString::FromUTF8(ArgV[1]) + TEXT("\"")));
	const FString Writer = FString::FromUTF8(ArgV[2]);
	const int Lines = std::atoi(ArgV[3]);
	// Long lines make a torn write likely to show if appends were not whole.
	const FString Pad = FString::ChrN(3000, u'x');
	for (int I = 0; I < Lines; ++I)
	{
		TarnLogEvent(TEXT("Shared"), FString::Printf(TEXT("[%s] event=%s writer=%s n=%d pad=%s"), TEXT("Shared"), TEXT("Line"), *Writer, I, *Pad));
	}
	return 0;
}
