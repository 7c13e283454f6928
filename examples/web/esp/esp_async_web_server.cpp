// The example site with ESPAsyncWebServer (Arduino, ESP8266 or ESP32): the
// same table and responder as the servers on Linux. Generated with
//     marovexc --table site --http --target esp32 -o site.cpp site/
// (--target esp8266 for an ESP8266), without --compress: a client that
// takes no gzip would need the member inflated, which this snippet leaves
// out. Call serveSite(server) before server.begin().
//
// The library decodes the path before the handler sees it, and sends
// "Content-Length: 0" with a 304 (RFC 9110 allows only the 200's length);
// browsers accept both, but where that matters, ESP-IDF's server with the
// other snippet writes the answer whole.
#include "site.h"

#include <ESPAsyncWebServer.h>

void serveSite(AsyncWebServer &server)
{
    server.onNotFound([](AsyncWebServerRequest *request) {
        const String &path = request->url();
        site_request asked{};
        asked.method = request->methodToString();
        asked.path = path.c_str();
        asked.path_length = path.length();
        if (request->hasHeader("Accept-Encoding"))
            asked.accept_encoding = request->getHeader("Accept-Encoding")->value().c_str();
        if (request->hasHeader("If-None-Match"))
            asked.if_none_match = request->getHeader("If-None-Match")->value().c_str();
        asked.single_page_app = 1;
        site_response answered;
        site_respond(&asked, &answered);
        if (answered.inflate) {
            request->send(500);
            return;
        }

        const char *type = "text/plain";
        for (size_t i = 0; i < answered.header_count; ++i)
            if (strcmp(answered.headers[i].name, "Content-Type") == 0)
                type = answered.headers[i].value;
        AsyncWebServerResponse *response =
            answered.status == 304 ? request->beginResponse(304)
                                   : request->beginResponse_P(answered.status, type, answered.body, answered.body_length);
        for (size_t i = 0; i < answered.header_count; ++i)
            if (strcmp(answered.headers[i].name, "Content-Type") != 0)
                response->addHeader(answered.headers[i].name, answered.headers[i].value);
        request->send(response);
    });
}
