/*
 * Passes the same client to each repository, so the client must outlive this object.
 */
#include "shell/session_repositories.h"

SessionRepositories::SessionRepositories(ApiClient &api)
    : pms(api), tour(api), crm(api), rest(api), transport(api), einvoice(api), ai(api),
      termPages(api), doc(api), reminder(api), ticket(api), affiliate(api), apiAdmin(api),
      backup(api), dash(api), settings(api), feedback(api)
{
}
