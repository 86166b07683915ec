#pragma once
// Counts one event dispatch on an input user while the user lives; the last guard out runs the
// calls deferred meanwhile.
#include "VessaUIInputUser.h"

struct FVessaDispatchGuard
{
	explicit FVessaDispatchGuard(UVessaUIInputUser* InUser) : User(InUser) { InUser->BeginDispatch(); }
	~FVessaDispatchGuard()
	{
		if (UVessaUIInputUser* Live = User.Get())
		{
			Live->EndDispatch();
		}
	}
	FVessaDispatchGuard(const FVessaDispatchGuard&) = delete;
	FVessaDispatchGuard& operator=(const FVessaDispatchGuard&) = delete;
	TWeakObjectPtr<UVessaUIInputUser> User;
};
