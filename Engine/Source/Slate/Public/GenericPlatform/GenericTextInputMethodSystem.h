#pragma once
// No platform input method runs here. This system keeps what one would be told: the registered
// contexts, the active one and each context's change notices, so that whoever plays the input
// method (a test, a tool) finds the active context and composes through it.
#include "CoreMinimal.h"
#include "GenericPlatform/ITextInputMethodSystem.h"
#include "Templates/SharedPointer.h"

class FGenericTextInputMethodSystem : public ITextInputMethodSystem
{
public:
	// The notifier handed to one registration; it keeps the notices in the order they came.
	class FChangeNotifier : public ITextInputMethodChangeNotifier
	{
	public:
		void NotifyLayoutChanged(const ELayoutChangeType ChangeType) override { LayoutChanges.Add(ChangeType); }
		const TArray<ELayoutChangeType>& GetLayoutChanges() const { return LayoutChanges; }

	private:
		TArray<ELayoutChangeType> LayoutChanges;
	};

	// A context registered twice keeps its first notifier.
	SLATE_API TSharedPtr<ITextInputMethodChangeNotifier> RegisterContext(const TSharedRef<ITextInputMethodContext>& Context) override;
	// Deactivates the context first when it is the active one.
	SLATE_API void UnregisterContext(const TSharedRef<ITextInputMethodContext>& Context) override;
	// Only a registered context can become the active one; it takes over from the previous one.
	SLATE_API void ActivateContext(const TSharedRef<ITextInputMethodContext>& Context) override;
	SLATE_API void DeactivateContext(const TSharedRef<ITextInputMethodContext>& Context) override;
	SLATE_API bool IsActiveContext(const TSharedRef<ITextInputMethodContext>& Context) const override;

	TSharedPtr<ITextInputMethodContext> GetActiveContext() const { return ActiveContext; }
	SLATE_API bool IsRegistered(const ITextInputMethodContext* Context) const;
	int32 GetNumRegisteredContexts() const { return Registrations.Num(); }
	// The notifier of a registered context, else null.
	SLATE_API TSharedPtr<FChangeNotifier> GetNotifier(const ITextInputMethodContext* Context) const;

private:
	struct FRegistration
	{
		// Held as a platform holds it: the context may outlive whoever made it.
		TSharedPtr<ITextInputMethodContext> Context;
		TSharedPtr<FChangeNotifier> Notifier;
	};
	const FRegistration* Find(const ITextInputMethodContext* Context) const;

	TArray<FRegistration> Registrations;
	TSharedPtr<ITextInputMethodContext> ActiveContext;
};
