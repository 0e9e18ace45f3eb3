#include "ui/panel_refresh.h"

#include <memory>

#include "activities/chores/friend_combos.h"
#include "app/program_context.h"
#include "platform/services.h"
#include "ui/guild_panels.h"
#include "ui/partner_panel.h"
#include "ui/player_panel.h"
#include "ui/strengthen_panel.h"

namespace ui {

void RefreshWindowPanel(QWidget& root, platform::Panel panel) {
  if (!app::HasProgram()) return;
  // Held for the whole refresh: a refresh that sends may see the session replaced.
  std::shared_ptr<session::GameSession> session = app::Program().session;
  if (!session) return;
  session::GameSession& s = *session;
  using platform::Panel;
  switch (panel) {
    case Panel::Player:
      RefreshPlayerPanel(root, s);
      break;
    case Panel::CountdownLabels:
      RefreshCountdownLabels(root, s);
      break;
    case Panel::StrengthenList:
      RefreshStrengthenList(root, s);
      break;
    case Panel::BagLists:
      RefreshBagLists(root, s);
      break;
    case Panel::FormationPickers:
      FillFormationPickers(root, s);
      break;
    case Panel::PartnerLists:
      RefreshPartnerLists(root, s);
      break;
    case Panel::StrengthenEquipList:
      RefreshStrengthenEquipList(root, s);
      break;
    case Panel::HeroEquipList:
      RefreshHeroEquipList(root, s);
      break;
    case Panel::GuildStudyList:
      RefreshGuildStudyList(root, s);
      break;
    case Panel::TeamCooperateList:
      RefreshTeamCooperateList(root, s);
      break;
    case Panel::FriendPickers:
      chores::FillFriendCombos(s);
      break;
    default:
      break;
  }
}

}  // namespace ui
