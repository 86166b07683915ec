/*
 * Supplies empty life-cycle hooks and default answers, so that a module overrides only those it
 * needs.
 */
#pragma once
#include "CoreTypes.h"

class IModuleInterface
{
public:
	/* Must stay virtual, since FModuleManager owns modules through pointers to this base. */
	virtual ~IModuleInterface() = default;
	virtual void StartupModule() {}
	virtual void PreUnloadCallback() {}
	virtual void PostLoadCallback() {}
	virtual void ShutdownModule() {}
	virtual bool SupportsDynamicReloading() { return true; }
	virtual bool SupportsAutomaticShutdown() { return true; }
	virtual bool IsGameModule() const { return false; }
};

class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	bool IsGameModule() const override { return true; }
};
