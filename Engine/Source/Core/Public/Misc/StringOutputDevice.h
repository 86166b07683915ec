#pragma once
// Collects what is written to it as text, one line per message: how a console command's
// output is captured by whoever ran it.
#include "Misc/OutputDevice.h"

class FStringOutputDevice : public FString, public FOutputDevice
{
public:
	FStringOutputDevice() = default;
	explicit FStringOutputDevice(const TCHAR* Initial) : FString(Initial) {}

	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override
	{
		*this += Message;
		if (bAutoEmitLineTerminator) *this += TEXT("\n");
	}
	void SetAutoEmitLineTerminator(bool bEmit) { bAutoEmitLineTerminator = bEmit; }

private:
	bool bAutoEmitLineTerminator = true;
};
