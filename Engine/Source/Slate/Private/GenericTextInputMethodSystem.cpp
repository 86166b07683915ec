/*
 * Keeps a list of text input contexts, each paired with one change notifier, and remembers which
 * context is active. Contexts are compared by address, so equality means the same object. A
 * context has to be registered before it can be activated, and unregistering it also ends its
 * active state.
 */
#include "GenericPlatform/GenericTextInputMethodSystem.h"

const FGenericTextInputMethodSystem::FRegistration* FGenericTextInputMethodSystem::Find(const ITextInputMethodContext* Context) const
{
	for (const FRegistration& Registration : Registrations)
	{
		if (Registration.Context.Get() == Context)
		{
			// The pointer aims into the array, so adding or removing a registration can invalidate
			// it.
			return &Registration;
		}
	}
	return nullptr;
}

TSharedPtr<ITextInputMethodChangeNotifier> FGenericTextInputMethodSystem::RegisterContext(const TSharedRef<ITextInputMethodContext>& Context)
{
	// Registering a context again returns its first notifier and adds no second entry.
	if (const FRegistration* Existing = Find(&Context.Get()))
	{
		return Existing->Notifier;
	}
	FRegistration& Added = Registrations.AddDefaulted_GetRef();
	Added.Context = Context;
	Added.Notifier = MakeShared<FChangeNotifier>().ToSharedPtr();
	return Added.Notifier;
}

void FGenericTextInputMethodSystem::UnregisterContext(const TSharedRef<ITextInputMethodContext>& Context)
{
	DeactivateContext(Context);
	for (int32 Index = Registrations.Num() - 1; Index >= 0; --Index)
	{
		if (Registrations[Index].Context.Get() == &Context.Get())
		{
			Registrations.RemoveAt(Index);
		}
	}
}

void FGenericTextInputMethodSystem::ActivateContext(const TSharedRef<ITextInputMethodContext>& Context)
{
	// An unregistered context is ignored and the current active one stays.
	if (Find(&Context.Get()))
	{
		ActiveContext = Context;
	}
}

void FGenericTextInputMethodSystem::DeactivateContext(const TSharedRef<ITextInputMethodContext>& Context)
{
	if (ActiveContext.Get() == &Context.Get())
	{
		ActiveContext.Reset();
	}
}

bool FGenericTextInputMethodSystem::IsActiveContext(const TSharedRef<ITextInputMethodContext>& Context) const
{
	return ActiveContext.Get() == &Context.Get();
}

bool FGenericTextInputMethodSystem::IsRegistered(const ITextInputMethodContext* Context) const
{
	return Context && Find(Context) != nullptr;
}

TSharedPtr<FGenericTextInputMethodSystem::FChangeNotifier> FGenericTextInputMethodSystem::GetNotifier(const ITextInputMethodContext* Context) const
{
	const FRegistration* Registration = Context ? Find(Context) : nullptr;
	return Registration ? Registration->Notifier : TSharedPtr<FChangeNotifier>();
}
