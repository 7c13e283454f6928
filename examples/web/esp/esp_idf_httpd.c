/* The example site on an ESP32 with ESP-IDF's HTTP server: the same table
 * and responder as the servers on Linux. Generated with
 *     marovexc --table site --http --target esp32 -o site.c site/
 * (or marovex_embed(... TABLE site HTTP TARGET esp32)), without --compress:
 * a client that takes no gzip would need the member inflated, which this
 * snippet leaves out. Start it with site_start_server() once Wi-Fi is up.
 *
 * ESP-IDF's httpd_resp_send() always sends "Content-Length" as the body it
 * is given, which is wrong for a 304 and for HEAD: the answer is written
 * whole with httpd_send() instead. */
#include "site.h"

#include <esp_http_server.h>

#include <stdio.h>
#include <string.h>

static const char *reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Internal Server Error";
    }
}

static int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static esp_err_t answer(httpd_req_t *req)
{
    char path[128], accept_encoding[128], if_none_match[128], head[512];
    size_t length = 0, at, used;
    struct site_request request;
    struct site_response response;

    /* The path decoded, up to its query; a broken escape is kept as it is,
       and names no file. */
    for (at = 0; req->uri[at] != 0 && req->uri[at] != '?' && length < sizeof path - 1; ++at) {
        const int high = req->uri[at] == '%' ? hex(req->uri[at + 1]) : -1;
        const int low = high >= 0 ? hex(req->uri[at + 2]) : -1;
        if (low >= 0) {
            path[length++] = (char)(high * 16 + low);
            at += 2;
        } else {
            path[length++] = req->uri[at];
        }
    }
    memset(&request, 0, sizeof request);
    request.method = req->method == HTTP_GET ? "GET" : req->method == HTTP_HEAD ? "HEAD" : "POST";
    request.path = path;
    request.path_length = length;
    if (httpd_req_get_hdr_value_str(req, "Accept-Encoding", accept_encoding, sizeof accept_encoding) == ESP_OK)
        request.accept_encoding = accept_encoding;
    if (httpd_req_get_hdr_value_str(req, "If-None-Match", if_none_match, sizeof if_none_match) == ESP_OK)
        request.if_none_match = if_none_match;
    request.single_page_app = 1;
    site_respond(&request, &response);
    if (response.inflate)
        response.status = 500;

    used = (size_t)snprintf(head, sizeof head, "HTTP/1.1 %d %s\r\n", response.status, reason(response.status));
    for (at = 0; at < response.header_count && used < sizeof head; ++at)
        used += (size_t)snprintf(head + used, sizeof head - used, "%s: %s\r\n", response.headers[at].name,
                                 response.headers[at].value);
    if (used < sizeof head)
        used += (size_t)snprintf(head + used, sizeof head - used, "Content-Length: %u\r\n\r\n",
                                 (unsigned)(response.status == 500 ? 0 : response.content_length));
    if (used >= sizeof head || httpd_send(req, head, used) < 0)
        return ESP_FAIL;
    if (response.status == 304 || response.status == 500 || req->method == HTTP_HEAD)
        return ESP_OK;
    return httpd_send(req, (const char *)response.body, response.body_length) < 0 ? ESP_FAIL : ESP_OK;
}

httpd_handle_t site_start_server(void)
{
    static const httpd_method_t methods[] = {HTTP_GET, HTTP_HEAD, HTTP_POST};
    httpd_handle_t server = NULL;
    httpd_config_t config = HTTPD_DEFAULT_CONFIG();
    size_t i;
    config.uri_match_fn = httpd_uri_match_wildcard;
    if (httpd_start(&server, &config) != ESP_OK)
        return NULL;
    for (i = 0; i < sizeof methods / sizeof methods[0]; ++i) {
        httpd_uri_t uri;
        memset(&uri, 0, sizeof uri);
        uri.uri = "/*";
        uri.method = methods[i];
        uri.handler = answer;
        httpd_register_uri_handler(server, &uri);
    }
    return server;
}
