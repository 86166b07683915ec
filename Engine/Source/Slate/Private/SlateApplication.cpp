#include "Framework/Application/SlateApplication.h"

#include <memory>

namespace
{
std::unique_ptr<FSlateApplication>& CurrentApplication()
{
	static std::unique_ptr<FSlateApplication> Application;
	return Application;
}
}

bool FSlateApplication::IsInitialized()
{
	return CurrentApplication() != nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
	check(IsInitialized());
	return *CurrentApplication();
}

void FSlateApplication::Create()
{
	if (!CurrentApplication())
	{
		CurrentApplication() = std::make_unique<FSlateApplication>();
	}
}

void FSlateApplication::Shutdown()
{
	CurrentApplication().reset();
}
