// The one executable: client, lobby or room server.
#include "CoreMinimal.h"

#include <cstdio>

int main(int argc, char** argv)
{
	FString Line;
	for (int i = 1; i < argc; ++i)
	{
		if (i > 1) Line += TEXT(" ");
		Line += FString(argv[i]);
	}
	std::printf("Marrowvale: %d argument(s)\n", argc - 1);
	return 0;
}
