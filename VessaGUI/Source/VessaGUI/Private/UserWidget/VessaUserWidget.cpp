#include "UserWidget/VessaUserWidget.h"
#include "GameFramework/PlayerController.h"

APlayerController* UVessaUserWidget::GetOwningPlayer() const
{
	if (APlayerController* Owner = OwningPlayer.Get())
	{
		return Owner;
	}
	return Super::GetOwningPlayer();
}
