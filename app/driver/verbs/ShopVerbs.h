// Driver vocabulary of the wardrobe shop: buying and putting on items as a finger would, and
// checks of what is owned, what is worn and what the menu cat shows.
#pragma once

namespace vm {

class ScriptDriver;

/// buy KIND ID | use KIND ID         taps the buy / use button of the open shop's item ID of KIND
///                                   (skin, hat, glasses, wear); fails when hidden or covered
/// expect owned KIND ID VALUE        the item's stored ownership value (0 locked, 1 owned, 2 in use)
/// expect worn KIND ID               the kind's selection key holds ID and the item is in use
/// expect shows KIND ID buy|use|inuse  which of its buttons the shop's entry shows
/// expect menucat KIND ID            the menu cat shows model ID of KIND (skin: its material)
void AddShopVerbs(ScriptDriver& d);

}  // namespace vm
