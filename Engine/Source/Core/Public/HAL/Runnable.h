#pragma once
// Work for a thread of its own (FRunnableThread): Init on the new thread, then Run unless Init
// failed, then Exit. Stop asks Run to return early; it is called from another thread.
#include "CoreTypes.h"

class FRunnable
{
public:
	virtual ~FRunnable() = default;
	virtual bool Init() { return true; }
	virtual uint32 Run() = 0;
	virtual void Stop() {}
	virtual void Exit() {}
};
