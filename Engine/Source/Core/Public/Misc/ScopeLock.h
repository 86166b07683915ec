#pragma once
#include "HAL/CriticalSection.h"

// Holds a critical section for the length of a scope, or until Unlock().
class FScopeLock
{
public:
	explicit FScopeLock(FCriticalSection* InSection) : Section(InSection)
	{
		check(Section);
		Section->Lock();
	}
	explicit FScopeLock(FCriticalSection& InSection) : FScopeLock(&InSection) {}
	FScopeLock(const FScopeLock&) = delete;
	FScopeLock& operator=(const FScopeLock&) = delete;
	~FScopeLock() { Unlock(); }

	void Unlock()
	{
		if (Section)
		{
			Section->Unlock();
			Section = nullptr;
		}
	}

private:
	FCriticalSection* Section;
};
