// The tag's caption and its backing through the HUD's one caption writer; the names are the
// malus table's own.
#include "flow/MalusTag.h"

#include "ship/MalusKinds.h"
#include "ship/FrameFacts.h"
#include "common/Hud.h"
#include "common/MediaNames.h"

MalusTag::MalusTag() : named(nullptr)
{
    setCaption(media::MALUS_TAG_ELEMENT, "");
}

void MalusTag::update(const FrameFacts* rulesRanWith)
{
    const ship::MalusKind* kind = nullptr;
    if (rulesRanWith) {
        const FrameFacts& facts = *rulesRanWith;
        // Named exactly while the countdown shows its seconds.
        if (facts.malusInForce && facts.malusSecondsShown > 0) kind = ship::malusKind(*facts.malusInForce);
    }
    if (kind != named) show(kind);
}

void MalusTag::show(const ship::MalusKind* kind)
{
    named = kind;
    setCaption(media::MALUS_TAG_ELEMENT, kind ? kind->tag : "");
}
