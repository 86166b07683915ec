// The one executable: client, lobby or room server. Started as MarrowvaleServer, or with
// -server, it is a dedicated server.
#include "EngineLoop.h"

int main(int argc, char** argv)
{
	FEngineLoop EngineLoop;
	return EngineLoop.Run(argc, argv);
}
