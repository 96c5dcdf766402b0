// Whole runs of the update over origins with remittances of several receipts in different states,
// returned payments of clients and suppliers, and the clients named on tickets: each arrives with the
// origin's values and what the update adds for the origin's release; the records the origin deleted
// stay behind.
#include <string>
#include <vector>

#include "base/text.h"
#include "fixtures/installation_windows_tables.h"
#include "whole_update_test_support.h"

namespace update2011 {
namespace {

using namespace update2011::testing;
namespace win9 = fixtures::win9;

// An origin that carries the remittances and returned payments: its kind and release.
struct RemittanceCase {
  const char* name;
  fixtures::OriginKind kind;
  const char* version;
  bool withExpenses;  // the release already kept the bank expenses of returned payments (2011 R03)
};

class RemittancesTest : public WholeUpdateTest, public ::testing::WithParamInterface<RemittanceCase> {};

TEST_P(RemittancesTest, RemittancesTheirReceiptsAndReturnedPaymentsArrive) {
  const RemittanceCase& c = GetParam();
  fixtures::OriginPlan plan = fixtures::originOf(c.kind);
  plan.version = c.version;
  update(plan);
  const bool seventh = c.kind == fixtures::OriginKind::Windows7;

  const auto remittances = grouped(to("Remesas"), {"nNumRem"}, {"nTrans", "lContab", "cCodDiv", "cSCGasEmp"});
  for (const win9::Remittance& r : win9::remittances()) {
    const std::string key = numberKey(r.number);
    SCOPED_TRACE("remesa " + key);
    ASSERT_EQ(remittances.count(key), r.deleted ? 0u : 1u);
    if (r.deleted) continue;
    const auto& row = remittances.at(key)[0];
    EXPECT_EQ(numberOf(row.at("nTrans")), r.transfer);
    EXPECT_EQ(row.at("lContab").logicalOr(!r.posted), r.posted);
    EXPECT_EQ(trimmed(row.at("cCodDiv")), "EUR");  // the origin kept the currency
    EXPECT_EQ(trimmed(row.at("cSCGasEmp")), c.withExpenses ? "" : "6260000");
  }

  // The receipts of each remittance with their states: a generation-7 origin kept marks, and a
  // receipt in a remittance that is neither paid nor returned counts as paid.
  const auto receipts = grouped(to("Recibos"), {"cSerie", "nNumFac", "cContador"}, {"nNumRem", "nEstado", "nImporte"});
  std::size_t remitted = 0;
  for (const win9::Receipt& r : win9::receipts()) {
    if (r.remittance == 0) continue;
    const std::string key = r.series + "/" + numberKey(r.invoice) + "/" + base::allTrim(r.counter);
    SCOPED_TRACE("recibo " + key);
    ASSERT_EQ(receipts.count(key), r.deleted ? 0u : 1u);
    if (r.deleted) continue;
    ++remitted;
    const auto& row = receipts.at(key)[0];
    EXPECT_EQ(numberOf(row.at("nNumRem")), r.remittance);
    EXPECT_EQ(numberOf(row.at("nImporte")), r.amount);
    EXPECT_EQ(numberOf(row.at("nEstado")), seventh && r.state == 1 ? 2 : r.state);
  }
  EXPECT_EQ(remitted, 4u);

  // Returned payments of clients and of suppliers.
  struct Side {
    const char* table;
    const char* partner;
    const std::vector<win9::ReturnedPayment>& payments;
    double expensesKind;  // nGastoRec the update gives them
  };
  const Side sides[] = {{"PagDev", "cCodCli", win9::returnedPayments(), 1}, {"PagDevP", "cCodPro", win9::supplierReturnedPayments(), 2}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.table);
    const auto payments = grouped(to(side.table), {"cSerie", "nNumFac", "cContador"},
                                  {side.partner, "nNumRem", "nImporte", "nGastos", "cCompensa", "cCodDiv", "nValDiv", "nGastoRec",
                                   "cSCGasEmp", "nImpMasGas"});
    for (const win9::ReturnedPayment& p : side.payments) {
      const std::string key = p.series + "/" + numberKey(p.invoice) + "/" + base::allTrim(p.counter);
      SCOPED_TRACE(key);
      ASSERT_EQ(payments.count(key), p.deleted ? 0u : 1u);
      if (p.deleted) continue;
      const auto& row = payments.at(key)[0];
      EXPECT_EQ(trimmed(row.at(side.partner)), p.partner);
      EXPECT_EQ(numberOf(row.at("nNumRem")), p.remittance);
      EXPECT_EQ(numberOf(row.at("nImporte")), p.amount);
      EXPECT_EQ(numberOf(row.at("nGastos")), p.expenses);
      EXPECT_EQ(trimmed(row.at("cCompensa")), "N");
      // Returned payments of clients of an old Windows origin were in pesetas.
      const bool pesetas = seventh && std::string(side.table) == "PagDev";
      EXPECT_EQ(trimmed(row.at("cCodDiv")), pesetas ? "PTS" : "EUR");
      EXPECT_EQ(numberOf(row.at("nValDiv")), 1);
      EXPECT_EQ(numberOf(row.at("nGastoRec")), c.withExpenses ? 0 : side.expensesKind);
      EXPECT_EQ(trimmed(row.at("cSCGasEmp")), c.withExpenses ? "" : "6260000");
      EXPECT_NEAR(numberOf(row.at("nImpMasGas")), c.withExpenses ? 0 : p.amount + p.expenses, 0.001);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Origins, RemittancesTest,
                         ::testing::Values(RemittanceCase{"Generation9Of2011R03", fixtures::OriginKind::Windows9, "2011 R03", true},
                                           RemittanceCase{"Generation9Of2010", fixtures::OriginKind::Windows9, "2010 R01", false},
                                           RemittanceCase{"Generation7", fixtures::OriginKind::Windows7, "2010 R01", false}),
                         [](const ::testing::TestParamInfo<RemittanceCase>& info) { return std::string(info.param.name); });

// The clients named on tickets: a generation-9 origin keeps them per open and closed ticket, a
// point-of-sale origin in its own tables (with the province as a number), whose tickets all become
// closed ones.
class TicketClientsTest : public WholeUpdateTest, public ::testing::WithParamInterface<fixtures::OriginKind> {};

TEST_P(TicketClientsTest, TheClientsNamedOnTicketsArrive) {
  update(fixtures::originOf(GetParam()));
  const bool pointOfSale = GetParam() == fixtures::OriginKind::PointOfSale;
  const auto fields = {"cNomCli", "cDirCli", "cPobCli", "cCodProv", "cPtlCli", "cDniCif"};
  const auto open = grouped(to("TicketD"), {"cSerie", "nNumTicket"}, fields);
  const auto closed = grouped(to("HTicketD"), {"cSerie", "nNumTicket"}, fields);
  for (const win9::TicketClient& c : win9::ticketClients()) {
    const std::string key = "A/" + numberKey(c.ticket);
    SCOPED_TRACE(key);
    const bool closedTicket = std::any_of(win9::tickets().begin(), win9::tickets().end(),
                                          [&](const win9::Ticket& t) { return t.number == c.ticket && t.closed; });
    const auto& arrived = pointOfSale || closedTicket ? closed : open;
    const auto& other = pointOfSale || closedTicket ? open : closed;
    EXPECT_EQ(other.count(key), 0u);
    ASSERT_EQ(arrived.count(key), c.deleted ? 0u : 1u);
    if (c.deleted) continue;
    const auto& row = arrived.at(key)[0];
    EXPECT_EQ(trimmed(row.at("cNomCli")), c.name);
    EXPECT_EQ(trimmed(row.at("cDirCli")), c.address);
    EXPECT_EQ(trimmed(row.at("cPobCli")), c.town);
    EXPECT_EQ(trimmed(row.at("cCodProv")), base::padL(std::to_string(c.province), 4, '0'));
    EXPECT_EQ(trimmed(row.at("cPtlCli")), c.postCode);
    EXPECT_EQ(trimmed(row.at("cDniCif")), c.nif);
  }
}

INSTANTIATE_TEST_SUITE_P(Origins, TicketClientsTest,
                         ::testing::Values(fixtures::OriginKind::Windows9, fixtures::OriginKind::PointOfSale));

}  // namespace
}  // namespace update2011
