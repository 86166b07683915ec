#include "Text/VessaTextElement.h"

#include "Core/VessaEmojiProperties.h"

namespace VessaUI
{
bool IsEmojiSequence(const int32* CodePoints, int32 Count)
{
	if (!CodePoints || Count <= 0 || (Count >= 2 && CodePoints[1] == 0xFE0E))
	{
		return false;
	}
	int32 RegionalIndicators = 0;
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 C = CodePoints[I];
		if (C == 0x200D || C == 0x20E3 || C == 0xFE0F || (C >= 0x1F3FB && C <= 0x1F3FF) || (C >= 0xE0020 && C <= 0xE007F))
		{
			return true;
		}
		RegionalIndicators += (C >= 0x1F1E6 && C <= 0x1F1FF) ? 1 : 0;
	}
	return RegionalIndicators >= 2 || (CodePoints[0] >= 0 && IsEmojiPresentation(uint32(CodePoints[0])));
}
} // namespace VessaUI
