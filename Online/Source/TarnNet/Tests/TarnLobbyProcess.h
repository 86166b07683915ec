#pragma once
// The built executable run as a real process (a lobby by default) in a project folder of the
// test's own, its output thrown away; killed when the test lets go of it.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

class FTarnLobbyProcess
{
public:
	FTarnLobbyProcess() = default;
	~FTarnLobbyProcess() { Kill(); }
	FTarnLobbyProcess(const FTarnLobbyProcess&) = delete;
	FTarnLobbyProcess& operator=(const FTarnLobbyProcess&) = delete;

	// The dedicated server, or the game program beside it.
	static std::string ServerProgram() { return TARN_ROOM_SERVER; }
	static std::string ClientProgram() { return (std::filesystem::path(TARN_ROOM_SERVER).parent_path() / "Marrowvale").string(); }

	// Settings a lobby of a test needs: nothing on the machine's fixed LAN or warm-pool ports.
	static void WriteQuietConfig(const std::string& ProjectDir)
	{
		std::filesystem::create_directories(ProjectDir + "/Config");
		std::ofstream(ProjectDir + "/Config/DefaultGame.ini") << "[/Script/TarnNet.TarnNetSettings]\nbEnableLANDiscovery=False\nbEnableWarmPool=False\n";
	}

	bool Start(const std::string& Program, std::vector<std::string> Args)
	{
		Kill();
		Args.insert(Args.begin(), Program);
		std::vector<char*> Argv;
		for (std::string& A : Args) Argv.push_back(A.data());
		Argv.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
		if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0) Pid = -1;
		posix_spawn_file_actions_destroy(&Actions);
		return Pid > 0;
	}

	// SIGKILL, then the wait; true when the process was still running until the kill.
	bool Kill()
	{
		if (Pid <= 0) return false;
		kill(Pid, SIGKILL);
		int Status = 0;
		const bool bWaited = waitpid(Pid, &Status, 0) == Pid;
		Pid = -1;
		return bWaited && WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL;
	}

	// Resident memory in bytes, from /proc; -1 when it cannot be read.
	long long ResidentBytes() const
	{
		std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
		for (std::string Line; std::getline(In, Line);)
			if (Line.rfind("VmRSS:", 0) == 0) return std::stoll(Line.substr(6)) * 1024;
		return -1;
	}

	pid_t Pid = -1;
};
