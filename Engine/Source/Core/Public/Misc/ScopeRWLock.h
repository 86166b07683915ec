/*
 * Takes the read or write side of an FRWLock for the length of a scope, so early returns release
 * it too; the lock is kept by reference and must outlive the guard.
 */
#pragma once
#include "HAL/CriticalSection.h"

class FReadScopeLock
{
public:
	explicit FReadScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.ReadLock(); }
	FReadScopeLock(const FReadScopeLock&) = delete;
	FReadScopeLock& operator=(const FReadScopeLock&) = delete;
	~FReadScopeLock() { Lock.ReadUnlock(); }

private:
	FRWLock& Lock;
};

class FWriteScopeLock
{
public:
	explicit FWriteScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.WriteLock(); }
	FWriteScopeLock(const FWriteScopeLock&) = delete;
	FWriteScopeLock& operator=(const FWriteScopeLock&) = delete;
	~FWriteScopeLock() { Lock.WriteUnlock(); }

private:
	FRWLock& Lock;
};
