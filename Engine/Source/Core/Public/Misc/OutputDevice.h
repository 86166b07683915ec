#pragma once
// Where text goes: the log redirector, files, standard output, a console command's output.
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

class FOutputDevice
{
public:
	FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;
	virtual ~FOutputDevice() = default;

	// One message without its line end.
	virtual void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
	virtual void Flush() {}
	// Called before the device is destroyed or removed from the log for good.
	virtual void TearDown() {}
	// Devices that lock for themselves may be written from any thread.
	virtual bool CanBeUsedOnAnyThread() const { return false; }

	void Log(const TCHAR* Message) { Serialize(Message, ELogVerbosity::Log, NAME_None); }
	void Log(const FString& Message) { Log(*Message); }
	void Log(ELogVerbosity::Type Verbosity, const FString& Message) { Serialize(*Message, Verbosity, NAME_None); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& Message) { Serialize(*Message, Verbosity, Category); }

	template <typename... Types>
	void Logf(const TCHAR* Fmt, const Types&... Args) { Log(FString::Printf(Fmt, Args...)); }
	template <typename... Types>
	void Logf(ELogVerbosity::Type Verbosity, const TCHAR* Fmt, const Types&... Args) { Log(Verbosity, FString::Printf(Fmt, Args...)); }
	template <typename... Types>
	void CategorizedLogf(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Fmt, const Types&... Args)
	{
		Log(Category, Verbosity, FString::Printf(Fmt, Args...));
	}
};

// Swallows everything: for callers that must pass a device but want no output.
class FOutputDeviceNull : public FOutputDevice
{
public:
	void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override {}
	bool CanBeUsedOnAnyThread() const override { return true; }
};
