// A child program for the process tests: it does one small thing named by its first argument.
#include "HAL/PlatformProcess.h"
#include "HAL/ProcessJob.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
// Never outlive a test by more than this, whatever happens to the test.
void SleepForAWhile()
{
	for (int I = 0; I < 300; ++I)
	{
		usleep(100 * 1000);
	}
}

FString Self()
{
	return FString(FPlatformProcess::ExecutablePath());
}

uint32 StartSleeper(bool bDetached)
{
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(*Self(), TEXT("sleep"), bDetached, true, true, &Pid, 0, nullptr, nullptr);
	return Handle.IsValid() ? Pid : 0;
}
}

int main(int Argc, char** Argv)
{
	const std::string Mode = Argc > 1 ? Argv[1] : "";
	if (Mode == "args")
	{
		for (int I = 2; I < Argc; ++I)
		{
			std::printf("[%s]\n", Argv[I]);
		}
		return 0;
	}
	if (Mode == "exit" && Argc > 2)
	{
		return std::atoi(Argv[2]);
	}
	if (Mode == "cwd")
	{
		char Buffer[4096];
		std::printf("%s\n", getcwd(Buffer, sizeof(Buffer)) ? Buffer : "");
		return 0;
	}
	if (Mode == "exe")
	{
		std::printf("%s\n", FString(FPlatformProcess::ExecutablePath()).ToUTF8().c_str());
		return 0;
	}
	if (Mode == "split")
	{
		// One character written in two parts, with a pause between them.
		std::fputs("\xc3", stdout);
		std::fflush(stdout);
		usleep(200 * 1000);
		std::fputs("\xa9!\n", stdout);
		return 0;
	}
	if (Mode == "sleep")
	{
		SleepForAWhile();
		return 0;
	}
	if (Mode == "tree" && Argc > 2)
	{
		// A grandchild in this process's group (plain fork) or in a group of its own (CreateProc).
		pid_t Grandchild = 0;
		if (std::strcmp(Argv[2], "same") == 0)
		{
			Grandchild = fork();
			if (Grandchild == 0)
			{
				SleepForAWhile();
				_exit(0);
			}
		}
		else
		{
			Grandchild = static_cast<pid_t>(StartSleeper(false));
		}
		std::printf("%d\n", static_cast<int>(Grandchild));
		std::fflush(stdout);
		SleepForAWhile();
		return 0;
	}
	if (Mode == "job")
	{
		// Two sleepers and a child with a grandchild in its group go into the job; one detached
		// sleeper stays out of it.
		FProcessJob Job;
		if (!Job.Create())
		{
			std::printf("nojob\n");
			return 1;
		}
		std::string Line = "job";
		for (int I = 0; I < 2; ++I)
		{
			const uint32 Pid = StartSleeper(false);
			FProcHandle Opened = FPlatformProcess::OpenProcess(Pid);
			if (!Job.AssignProcess(Opened))
			{
				std::printf("noassign\n");
				return 1;
			}
			FPlatformProcess::CloseProc(Opened);
			Line += " " + std::to_string(Pid);
		}
		void* ReadPipe = nullptr;
		void* WritePipe = nullptr;
		FPlatformProcess::CreatePipe(ReadPipe, WritePipe);
		uint32 TreePid = 0;
		FProcHandle Tree = FPlatformProcess::CreateProc(*Self(), TEXT("tree same"), false, true, true, &TreePid, 0, nullptr, WritePipe);
		Job.AssignProcess(Tree);
		FString Grandchild;
		for (int I = 0; I < 500 && !Grandchild.Contains(TEXT("\n")); ++I)
		{
			Grandchild += FPlatformProcess::ReadPipe(ReadPipe);
			usleep(10 * 1000);
		}
		Line += " " + std::to_string(TreePid) + " " + Grandchild.TrimStartAndEnd().ToUTF8();
		std::printf("%s\nfree %u\n", Line.c_str(), StartSleeper(true));
		std::fflush(stdout);
		SleepForAWhile();
		return 0;
	}
	std::fprintf(stderr, "unknown mode\n");
	return 2;
}
