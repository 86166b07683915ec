#pragma once
// Tests that run real peers: each peer is a child process of a test program with a project
// folder of its own and a plain-text net log the test reads back. Peers still running when the
// test ends are killed, and the folder goes with the test.
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class FNetPeerTestFixture : public ::testing::Test
{
protected:
	FNetPeerTestFixture(const char* InProgram, const char* InFolderPrefix) : Program(InProgram), FolderPrefix(InFolderPrefix) {}

	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		Root = std::filesystem::temp_directory_path()
			/ (FolderPrefix + "-" + Info->name() + "-" + std::to_string(FPlatformProcess::GetCurrentProcessId()));
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root);
	}
	void TearDown() override
	{
		for (FProcHandle& P : Procs)
		{
			if (FPlatformProcess::IsProcRunning(P)) FPlatformProcess::TerminateProc(P, true);
			FPlatformProcess::WaitForProc(P);
			FPlatformProcess::CloseProc(P);
		}
		std::error_code Ignored;
		std::filesystem::remove_all(Root, Ignored);
	}

	// Starts a peer; returns the index of its handle in Procs.
	size_t Start(const std::string& Name, const std::string& Args)
	{
		const std::string Params = Args + " -ProjectDir=\"" + Dir(Name) + "\" -NetLog=\"" + LogPath(Name) + "\"";
		FProcHandle P = FPlatformProcess::CreateProc(UTF8_TO_TCHAR(Program.c_str()), *FString::FromUTF8(Params), false, true, true, nullptr, 0,
			nullptr, nullptr);
		EXPECT_TRUE(P.IsValid());
		Procs.push_back(P);
		return Procs.size() - 1;
	}

	// Starts a server on a port of its own choosing and returns the port (0 when it never said).
	int StartServer(const std::string& Name, const std::string& Url)
	{
		Start(Name, Url + " -server -PORT=0");
		const std::string Line = WaitFor(Name, "server listening ");
		return Line.empty() ? 0 : std::stoi(Line.substr(std::string("server listening ").size()));
	}

	std::string Dir(const std::string& Name) const { return (Root / Name).string(); }
	std::string LogPath(const std::string& Name) const { return (Root / (Name + ".netlog")).string(); }

	std::vector<std::string> Lines(const std::string& Name) const
	{
		std::vector<std::string> Out;
		std::ifstream In(LogPath(Name));
		for (std::string L; std::getline(In, L);) Out.push_back(L);
		return Out;
	}

	// Lines that start with Prefix, in order.
	std::vector<std::string> Matching(const std::string& Name, const std::string& Prefix) const
	{
		std::vector<std::string> Out;
		for (const std::string& L : Lines(Name))
			if (L.rfind(Prefix, 0) == 0) Out.push_back(L);
		return Out;
	}

	bool Logged(const std::string& Name, const std::string& Prefix) const { return !Matching(Name, Prefix).empty(); }

	// The first line that starts with Prefix, waiting up to 15 seconds for it ("" if none came).
	std::string WaitFor(const std::string& Name, const std::string& Prefix) const
	{
		const double Until = FPlatformTime::Seconds() + 15.0;
		do
		{
			const std::vector<std::string> Found = Matching(Name, Prefix);
			if (!Found.empty()) return Found.front();
			FPlatformProcess::Sleep(0.02f);
		} while (FPlatformTime::Seconds() < Until);
		ADD_FAILURE() << Name << " never logged \"" << Prefix << "\"";
		return std::string();
	}

	std::filesystem::path Root;
	std::vector<FProcHandle> Procs;

private:
	std::string Program;
	std::string FolderPrefix;
};
