#include "HAL/PlatformOutputDevices.h"

#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdOutput.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

namespace
{
// Never destroyed: the log may still be written from static destructors at exit.
FOutputDeviceFile* GLogFile = nullptr;
FOutputDeviceStdOutput* GStdOut = nullptr;
}

FString FPlatformOutputDevices::GetAbsoluteLogFilename()
{
	FString Path;
	if (FParse::Value(FCommandLine::Get(), TEXT("abslog="), Path) && !Path.IsEmpty())
	{
		return FPaths::ConvertRelativePathToFull(Path);
	}
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectLogDir(), FApp::GetProjectName() + TEXT(".log")));
}

void FPlatformOutputDevices::SetupOutputDevices()
{
	FOutputDeviceRedirector* Log = FOutputDeviceRedirector::Get();
	if (!GLogFile)
	{
		GLogFile = new FOutputDeviceFile(*GetAbsoluteLogFilename());
		Log->SerializeBacklog(GLogFile);
		Log->AddOutputDevice(GLogFile);
	}
	if (!GStdOut && FParse::Param(FCommandLine::Get(), TEXT("log")))
	{
		GStdOut = new FOutputDeviceStdOutput;
		Log->SerializeBacklog(GStdOut);
		Log->AddOutputDevice(GStdOut);
	}
	Log->EnableBacklog(false);
}

FOutputDeviceFile* FPlatformOutputDevices::GetLog()
{
	return GLogFile;
}

void FPlatformOutputDevices::TearDown()
{
	FOutputDeviceRedirector::Get()->TearDown();
}
